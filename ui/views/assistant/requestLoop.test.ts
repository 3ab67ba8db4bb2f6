import { beforeEach, describe, expect, it } from 'vitest';
import { assistantSources } from '../../runtime/server/assistantSources';
import { failHttp, installFakeBridge } from '../../runtime/testing/fakeBridge';
import { runRequest, texts, type ChatMessage, type RequestSetup } from './requestLoop';
import { systemInstruction } from './systemInstruction';

const fake = installFakeBridge();

type Reply = { status: number; body: string };
const ok = (answer: unknown): Reply => ({ status: 200, body: JSON.stringify(answer) });
const parts = (...list: unknown[]) => ok({ candidates: [{ content: { role: 'model', parts: list }, finishReason: 'STOP' }] });
const call = (name: string, args?: unknown) => ({ functionCall: { name, ...(args === undefined ? {} : { args }) } });
const pdfCall = call('generate_pdf', { title: 'Weekly', sections: [{ heading: 'H', paragraph: 'p' }] });

/** Answers the scripted replies in order and records every request body. */
function script(...replies: Reply[]) {
  const bodies: Record<string, unknown>[] = [];
  const setup: RequestSetup = {
    send: async (body) => {
      bodies.push(JSON.parse(JSON.stringify(body)));
      const reply = replies.shift();
      if (!reply) throw new Error('no more scripted replies');
      return reply;
    },
    tools: {
      sources: assistantSources,
      canSee: () => true,
      buildPdf: async () => ({ bytes: new Uint8Array([37, 80, 68, 70]), fileName: 'weekly.pdf' }),
    },
    language: 'es',
    now: new Date(Date.UTC(2026, 2, 10, 23, 30)),
  };
  return { bodies, setup };
}

beforeEach(() => {
  fake.answers.clear();
  fake.answers.set('/api/groups', []);
});

const earlier: ChatMessage[] = [
  { role: 'user', text: 'first' },
  { role: 'model', text: 'answer', toolCalls: ['list_groups'], attachments: [] },
];

describe('the request loop', () => {
  it('sends the conversation, the tools and the settings, then answers the text', async () => {
    const { bodies, setup } = script(parts({ text: ' Hello ' }, { text: 'there ' }));
    expect(await runRequest(earlier, 'who?', setup)).toEqual({ role: 'model', text: 'Hello there' });
    const body = bodies[0];
    expect(body.contents).toEqual([
      { role: 'user', parts: [{ text: 'first' }] },
      { role: 'model', parts: [{ text: 'answer' }] },
      { role: 'user', parts: [{ text: 'who?' }] },
    ]);
    expect(body.generationConfig).toEqual({ temperature: 0.2, maxOutputTokens: 8192 });
    expect((body.tools as { functionDeclarations: { name: string }[] }[])[0].functionDeclarations).toHaveLength(10);
    expect(body.systemInstruction).toEqual({ parts: [{ text: systemInstruction('es', setup.now) }] });
  });

  it('runs the first function call of a round and hands its result back', async () => {
    const { bodies, setup } = script(parts({ text: 'looking' }, call('list_groups'), call('get_alerts')), parts({ text: 'No groups.' }));
    expect(await runRequest([], 'groups?', setup)).toEqual({ role: 'model', text: 'No groups.', toolCalls: ['list_groups'] });
    expect((bodies[1].contents as unknown[]).slice(1)).toEqual([
      { role: 'model', parts: [{ text: 'looking' }, call('list_groups'), call('get_alerts')] },
      { role: 'user', parts: [{ functionResponse: { name: 'list_groups', response: { count: 0, groups: [] } } }] },
    ]);
  });

  it.each<[string, Reply[], ChatMessage]>([
    [
      'six function calls',
      Array.from({ length: 6 }, () => parts(call('list_groups'))),
      { role: 'model', text: texts.toolLimit, toolCalls: Array(6).fill('list_groups') },
    ],
    ['a blocked prompt', [ok({ promptFeedback: { blockReason: 'SAFETY' } })], { role: 'model', text: texts.blocked }],
    ['no candidate', [ok({ candidates: [] })], { role: 'model', text: texts.noCandidate }],
    [
      'an empty final text',
      [ok({ candidates: [{ content: { parts: [{ text: '  ' }] }, finishReason: 'MAX_TOKENS' }] })],
      { role: 'model', text: texts.noAnswer('MAX_TOKENS') },
    ],
    ['an empty text without a reason', [ok({ candidates: [{}] })], { role: 'model', text: texts.noAnswer('unknown') }],
    [
      'an unknown tool',
      [parts(call('drop_tables', { all: true })), parts({ text: 'Sorry.' })],
      { role: 'model', text: 'Sorry.', toolCalls: ['drop_tables'] },
    ],
  ])('%s', async (_, replies, expected) => {
    expect(await runRequest([], 'q', script(...replies).setup)).toEqual(expected);
  });

  it('hands a refused server read to the model as not allowed, never as the server text', async () => {
    fake.answers.set('/api/groups', failHttp(403, '{"error":"Forbidden"}'));
    const { bodies, setup } = script(parts(call('list_groups')), parts({ text: 'You may not see the groups.' }));
    expect(await runRequest([], 'groups?', setup)).toEqual({
      role: 'model',
      text: 'You may not see the groups.',
      toolCalls: ['list_groups'],
    });
    expect((bodies[1].contents as unknown[]).at(-1)).toEqual({
      role: 'user',
      parts: [{ functionResponse: { name: 'list_groups', response: { error: 'not allowed for this administrator' } } }],
    });
    expect(JSON.stringify(bodies)).not.toContain('API error');
  });

  it('attaches the PDF of the request to the answer, with or without a text', async () => {
    const pdf = {
      kind: 'pdf',
      title: 'Weekly',
      filename: 'weekly.pdf',
      dataUrl: `data:application/pdf;base64,${btoa('%PDF')}`,
      sizeBytes: 4,
    };
    const empty = await runRequest([], 'pdf', script(parts(pdfCall), parts({ text: '' })).setup);
    expect(empty).toEqual({ role: 'model', text: texts.pdfOnly, attachments: [pdf], toolCalls: ['generate_pdf'] });
    const withText = await runRequest([], 'pdf', script(parts(pdfCall), parts(pdfCall), parts({ text: 'Here.' })).setup);
    expect(withText).toEqual({ role: 'model', text: 'Here.', attachments: [pdf], toolCalls: ['generate_pdf', 'generate_pdf'] });
  });

  it.each<[string, Reply, string]>([
    ['an error object', ok({ error: { code: 400, message: 'API key not valid' } }), 'API key not valid'],
    ['a failed status', { status: 503, body: 'x'.repeat(400) }, `AI service error (503): ${'x'.repeat(300)}`],
    ['a body that is not JSON', { status: 200, body: '<html>' }, 'AI service error: the answer is not JSON'],
  ])('fails on %s', async (_, reply, message) => {
    await expect(runRequest([], 'q', script(reply).setup)).rejects.toThrow(message);
  });

  it('fails when the relay refuses', async () => {
    const { setup } = script();
    setup.send = () => Promise.reject('No API key is set for the AI assistant.');
    await expect(runRequest([], 'q', setup)).rejects.toBe('No API key is set for the AI assistant.');
  });
});

describe('the system instruction', () => {
  it('carries the UTC dates, the quoted texts and the language hint', () => {
    const text = systemInstruction('uk', new Date(Date.UTC(2026, 2, 10, 23, 30)));
    expect(text).toContain('today is 2026-03-10; yesterday is 2026-03-09; "this week" and "last 7 days" mean 2026-03-03 → 2026-03-10');
    expect(text).toContain(
      '"I\'m the Quellion assistant. I\'m built to help you with your monitoring panel — not to talk about my internals."',
    );
    expect(text).toContain('"I can only help with questions about your Quellion admin panel.');
    expect(text).toContain('Respond in Ukrainian.');
    expect(systemInstruction('de', new Date())).toContain('Respond in English.');
  });
});
