// Argument and result types of every native command, so that each call made
// through invokeCommand is checked at compile time.

/** The SSH machine that the installer commands work on. */
export interface SshTarget {
  host: string;
  /** null when the port field holds no number; the command refuses it. */
  port: number | null;
  username: string;
  password: string;
  privateKey: string;
}

/** Requirements verdict of a machine that is to carry a monitoring server. */
export interface ServerValidation {
  os_name: string;
  os_ok: boolean;
  arch: string;
  arch_ok: boolean;
  cpu_cores: number;
  cpu_ok: boolean;
  ram_mb: number;
  ram_ok: boolean;
  disk_gb: number;
  disk_ok: boolean;
  swap_mb: number;
  needs_swap: boolean;
  all_ok: boolean;
}

/** Payload of the "install-progress" event. */
export interface InstallProgress {
  step: number;
  total: number;
  label: string;
  log: string;
  done: boolean;
  error: boolean;
  connection_key: string;
  admin_password: string;
}

export interface ReleaseBuild {
  version: string;
  sha256: string;
  url: string;
}

/** The vendor's signed release manifest; other members may be present. */
export interface ReleaseManifest {
  server?: Record<string, ReleaseBuild>;
  client?: Partial<Record<'windows' | 'mac' | 'linux', ReleaseBuild>>;
  signature?: string;
  [member: string]: unknown;
}

type Command<Args, Result> = { args: Args; result: Result };

export interface Commands {
  authenticate: Command<{ password: string }, { username: string; must_change_password: boolean }>;
  logout: Command<void, null>;
  has_connection: Command<void, boolean>;
  get_connection_load_error: Command<void, string | null>;
  has_valid_token: Command<void, boolean>;
  save_connection: Command<{ serverUrl: string; serverPort: number; connectionKey: string }, null>;
  get_connection_info: Command<void, { server_url: string; server_port: number }>;
  /** The pinned certificate's SHA-256 fingerprint, "" when none is pinned. */
  get_pin_fingerprint: Command<void, string>;
  /** The certificate the server presents now, read without trusting it. */
  get_presented_certificate: Command<void, { certificate: string; fingerprint: string }>;
  /** Signs in over a connection that presents exactly `certificate`, then pins it. */
  repin_and_authenticate: Command<{ certificate: string; password: string }, { username: string; must_change_password: boolean }>;
  ssh_test_connection: Command<SshTarget, string>;
  ssh_validate_server: Command<SshTarget, ServerValidation>;
  install_server: Command<SshTarget, null>;
  api_get: Command<{ endpoint: string }, unknown>;
  api_post: Command<{ endpoint: string; body: unknown }, unknown>;
  api_delete: Command<{ endpoint: string }, { ok: true }>;
  api_get_image: Command<{ endpoint: string }, string>;
  api_download_file: Command<{ endpoint: string; savePath: string }, string>;
  save_and_open_pdf: Command<{ filename: string; dataBase64: string }, string>;
  connect_websocket: Command<void, null>;
  write_file: Command<{ path: string; content: string }, null>;
  open_external_url: Command<{ url: string }, null>;
  fetch_downloads_manifest: Command<void, ReleaseManifest>;
  get_version: Command<void, string>;
  /** Posts a generateContent body to the assistant's service; the key is added on the native side. */
  assistant_generate: Command<{ body: unknown }, { status: number; body: string }>;
  /** Whether a key is stored (never the key itself) and the service's base address. */
  assistant_settings: Command<void, { hasKey: boolean; baseUrl: string; defaultBaseUrl: string }>;
  /** An empty key removes the stored one. */
  assistant_set_key: Command<{ key: string }, null>;
  /** An empty address restores the default. */
  assistant_set_base_url: Command<{ baseUrl: string }, null>;
  get_username: Command<void, string>;
}

export type CommandName = keyof Commands;
export type CommandArgs<K extends CommandName> = Commands[K]['args'];
export type CommandResult<K extends CommandName> = Commands[K]['result'];
/** The parameter list after the command name: none for commands without arguments. */
export type CommandParams<K extends CommandName> = CommandArgs<K> extends void ? [] : [args: CommandArgs<K>];

export interface FileFilter {
  name: string;
  extensions: string[];
}

/** Operations of the window host that the page calls directly. */
export interface ShellOperations {
  'window.minimize': Command<void, null>;
  'window.toggleMaximize': Command<void, null>;
  'window.isMaximized': Command<void, boolean>;
  'window.close': Command<void, null>;
  'dialog.message': Command<{ title: string; message: string; kind?: 'info' | 'warning' | 'error' }, null>;
  'dialog.confirm': Command<{ title: string; message: string }, boolean>;
  'dialog.save': Command<{ title: string; defaultPath?: string; filters?: FileFilter[] }, string | null>;
  'dialog.open': Command<{ title: string; directory?: boolean }, string | null>;
  'shell.open': Command<{ url: string }, null>;
  'updater.check': Command<void, { version: string; notes?: string; date?: string } | null>;
  'updater.downloadAndInstall': Command<void, null>;
  'process.exit': Command<void, null>;
  'process.restart': Command<void, null>;
}

export type ShellName = keyof ShellOperations;
export type ShellParams<K extends ShellName> = ShellOperations[K]['args'] extends void
  ? []
  : [args: ShellOperations[K]['args']];
