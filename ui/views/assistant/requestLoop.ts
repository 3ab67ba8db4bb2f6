// One assistant request: the conversation goes to the model with the tool
// declarations; each function call the model makes is run by the tool dispatcher
// and its result goes back, until the model writes its answer or the rounds run out.
import { isRecord } from '../../runtime/records';
import { textOf } from '../../runtime/server/read';
import { toolDeclarations } from './tools/declarations';
import { runTool, type ToolContext } from './tools/dispatcher';
import type { PdfAttachment } from './tools/generatePdf';
import { systemInstruction } from './systemInstruction';

export interface ChatMessage {
  role: 'user' | 'model';
  text: string;
  attachments?: PdfAttachment[];
  toolCalls?: string[];
}

/** One exchange with the service: its status and the text of its answer. */
export type SendToService = (body: unknown) => Promise<{ status: number; body: string }>;

export interface RequestSetup {
  send: SendToService;
  tools: Omit<ToolContext, 'attach'>;
  language: string;
  now: Date;
}

export const maxRounds = 6;
export const texts = {
  blocked: 'Sorry, that request was blocked by the safety filter.',
  noCandidate: 'No response from the assistant.',
  pdfOnly: "Your PDF is ready. (The assistant didn't add a text summary this time.)",
  noAnswer: (reason: string) =>
    `I couldn't assemble a final answer (finish reason: ${reason}). Try asking a more focused question, or narrow the date range.`,
  toolLimit: "I've reached the tool-call limit. Try a more specific question.",
} as const;

type Part = Record<string, unknown>;
type Turn = { role: 'user' | 'model'; parts: Part[] };

const isSuccess = (status: number) => status >= 200 && status <= 299;

/** The service's answer as an object; anything else fails the request. */
async function callService(send: SendToService, body: unknown): Promise<Record<string, unknown>> {
  const reply = await send(body);
  if (!isSuccess(reply.status)) throw new Error(`AI service error (${reply.status}): ${reply.body.slice(0, 300)}`);
  let answer: unknown;
  try {
    answer = JSON.parse(reply.body);
  } catch {
    throw new Error('AI service error: the answer is not JSON');
  }
  if (!isRecord(answer)) throw new Error('AI service error: the answer is not a JSON object');
  if (answer.error !== undefined) {
    const message = isRecord(answer.error) ? textOf(answer.error.message) : '';
    throw new Error(message || 'AI service error');
  }
  return answer;
}

/** Runs one request for `question` after the `earlier` messages; fails only on a service failure. */
export async function runRequest(earlier: readonly ChatMessage[], question: string, setup: RequestSetup): Promise<ChatMessage> {
  let slot: PdfAttachment | null = null;
  const context: ToolContext = { ...setup.tools, attach: (attachment) => (slot = attachment) };
  const toolCalls: string[] = [];
  const answer = (text: string, attachment?: PdfAttachment | null): ChatMessage => ({
    role: 'model',
    text,
    ...(attachment ? { attachments: [attachment] } : {}),
    ...(toolCalls.length ? { toolCalls: [...toolCalls] } : {}),
  });
  const contents: Turn[] = [
    ...earlier.map((message) => ({ role: message.role, parts: [{ text: message.text }] })),
    { role: 'user', parts: [{ text: question }] },
  ];
  const body = {
    systemInstruction: { parts: [{ text: systemInstruction(setup.language, setup.now) }] },
    contents,
    tools: [{ functionDeclarations: toolDeclarations }],
    generationConfig: { temperature: 0.2, maxOutputTokens: 8192 },
  };

  for (let round = 0; round < maxRounds; round++) {
    const reply = await callService(setup.send, body);
    if (isRecord(reply.promptFeedback) && reply.promptFeedback.blockReason) return answer(texts.blocked);
    const candidate = Array.isArray(reply.candidates) && isRecord(reply.candidates[0]) ? reply.candidates[0] : null;
    if (!candidate) return answer(texts.noCandidate);
    const parts = isRecord(candidate.content) && Array.isArray(candidate.content.parts) ? candidate.content.parts.filter(isRecord) : [];

    const call = parts.map((part) => part.functionCall).find(isRecord);
    if (call) {
      const name = textOf(call.name);
      toolCalls.push(name);
      contents.push({ role: 'model', parts });
      const response = await runTool(name, isRecord(call.args) ? call.args : {}, context);
      contents.push({ role: 'user', parts: [{ functionResponse: { name, response } }] });
      continue;
    }

    const text = parts
      .map((part) => (typeof part.text === 'string' ? part.text : ''))
      .join('')
      .trim();
    const attachment: PdfAttachment | null = slot;
    if (text) return answer(text, attachment);
    if (attachment) return answer(texts.pdfOnly, attachment);
    return answer(texts.noAnswer(textOf(candidate.finishReason) || 'unknown'));
  }
  return answer(texts.toolLimit);
}
