// The tool dispatcher: runs one function call of the model and always answers
// with a result object. A tool whose data none of the administrator's pages show is
// refused without a read. A failure becomes {error} (a read the server refuses this
// administrator, or one it fails on its side, says so in plain words), and a result too large for the next
// request is cut with a marker.
import { apiErrorStatus, errorText } from '../../../runtime/api';
import type { AssistantSources } from '../../../runtime/server/assistantSources';
import type { ToolArgs } from './args';
import {
  getActivityLog,
  getAlerts,
  getAnalyticsOverview,
  getFileTransfers,
  getScreenshotsStats,
  listGroups,
  listUsers,
  searchKeylogs,
  type ToolResult,
} from './dataTools';
import { generatePdf, type PdfAttachment, type PdfBuilder } from './generatePdf';
import { getStatusBreakdown } from './statusBreakdown';

export interface ToolContext {
  sources: AssistantSources;
  /** Whether the signed-in administrator may open a console page. */
  canSee: (page: string) => boolean;
  buildPdf?: PdfBuilder;
  /** Puts a PDF into the request's attachment slot, replacing an earlier one. */
  attach: (attachment: PdfAttachment) => void;
}

type Tool = (context: ToolContext, args: ToolArgs) => Promise<unknown>;

const tools: Record<string, Tool> = {
  get_status_breakdown: (c, a) => getStatusBreakdown(c.sources, a),
  get_analytics_overview: (c, a) => getAnalyticsOverview(c.sources, a),
  list_users: (c, a) => listUsers(c.sources, a),
  list_groups: (c) => listGroups(c.sources),
  get_file_transfers: (c, a) => getFileTransfers(c.sources, a),
  get_alerts: (c, a) => getAlerts(c.sources, a),
  get_activity_log: (c, a) => getActivityLog(c.sources, a),
  search_keylogs: (c, a) => searchKeylogs(c.sources, a),
  get_screenshots_stats: (c, a) => getScreenshotsStats(c.sources, a),
  generate_pdf: (c, a) => generatePdf(a, c.buildPdf, c.attach),
};

/**
 * The console pages that show each tool's data: a tool reads only for an administrator
 * who may open one of them, as the page itself would. Tools not named read nothing
 * that a page guards (the alerts are every administrator's bell; a PDF holds only what
 * the model already has).
 */
const toolPages: Record<string, readonly string[]> = {
  get_status_breakdown: ['monitoring'],
  get_analytics_overview: ['analytics'],
  // Who is online is shown on these pages only.
  list_users: ['dashboard', 'monitoring', 'users'],
  list_groups: ['monitoring', 'users', 'groups'],
  get_file_transfers: ['files'],
  get_activity_log: ['dashboard', 'activitylog'],
  search_keylogs: ['keylogger'],
  get_screenshots_stats: ['screenshots'],
};

/** What the model is told when the server refuses a read to the signed-in administrator. */
const notAllowed = 'not allowed for this administrator';
/** What the model is told when the server fails on its side; its raw error text stays out. */
const serverFailed = 'the monitoring server failed to answer this read; it may work if tried again later';

/** The largest result, as JSON text, that is handed back to the model whole. */
export const maxResultChars = 60_000;

/** The result itself when small enough, else its JSON text cut with a marker. */
export function boundResult(result: unknown): ToolResult {
  const json = JSON.stringify(result) ?? 'null';
  const object = result !== null && typeof result === 'object' && !Array.isArray(result) ? (result as ToolResult) : { result };
  if (json.length <= maxResultChars) return object;
  return {
    truncated: true,
    note: `The result was cut to its first ${maxResultChars} characters; ask for a narrower range or a lower limit for the rest.`,
    partial_json: `${json.slice(0, maxResultChars)}…[cut]`,
  };
}

export async function runTool(name: string, args: unknown, context: ToolContext): Promise<ToolResult> {
  const tool = Object.hasOwn(tools, name) ? tools[name] : undefined;
  if (!tool) return { error: `Unknown tool: ${name}` };
  const pages = Object.hasOwn(toolPages, name) ? toolPages[name] : [];
  if (pages.length > 0 && !pages.some(context.canSee)) return { error: notAllowed };
  try {
    const plain = args !== null && typeof args === 'object' && !Array.isArray(args) ? (args as ToolArgs) : {};
    return boundResult(await tool(context, plain));
  } catch (error) {
    const status = apiErrorStatus(error);
    if (status === 403) return { error: notAllowed };
    if (status !== null && status >= 500) return { error: serverFailed };
    return { error: errorText(error) || 'the tool failed' };
  }
}
