// The types of every native command and window-host operation, generated from
// the native declarations (./generated/commands.ts), so that each call made
// through invokeCommand and invokeShell is checked at compile time.
import type { Commands, ShellOperations } from './generated/commands';

export type {
  Commands,
  ErrorCode,
  FileFilter,
  ReleaseBuild,
  ReleaseManifest,
  ServerValidation,
  ShellOperations,
  SshTarget,
} from './generated/commands';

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

export type CommandName = keyof Commands;
export type CommandArgs<K extends CommandName> = Commands[K]['args'];
export type CommandResult<K extends CommandName> = Commands[K]['result'];
/** The parameter list after the command name: none for commands without arguments. */
export type CommandParams<K extends CommandName> = CommandArgs<K> extends void ? [] : [args: CommandArgs<K>];

export type ShellName = keyof ShellOperations;
export type ShellParams<K extends ShellName> = ShellOperations[K]['args'] extends void ? [] : [args: ShellOperations[K]['args']];
