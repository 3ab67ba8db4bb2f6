// Builds the installed server program: src/ and its npm packages bundled into
// one script, made a Node single-executable application with this machine's
// node (the target runs the same Debian, so its libraries match).
//
//   node server-build/build.mjs OUT VERSION
//
// OUT is the executable written; VERSION is what "--version" and the health
// answer report.
import { execFileSync } from "node:child_process";
import { copyFileSync, chmodSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { build } from "esbuild";

// Optional native helpers (of pg and ws) are not used: each resolves to a module that
// fails to load, as when the package is missing, which both handle.
const withoutNativePg = {
  name: "without-native-pg",
  setup(b) {
    b.onResolve({ filter: /^(pg-native|bufferutil|utf-8-validate)$/ }, (args) => ({ path: args.path, namespace: "missing" }));
    b.onLoad({ filter: /.*/, namespace: "missing" }, () => ({ contents: 'throw new Error("not part of this build");' }));
  },
};

// Runs a step of the build; its output is shown only when it fails.
function step(args) {
  try {
    execFileSync(process.execPath, args, { stdio: ["ignore", "pipe", "pipe"] });
  } catch (error) {
    process.stderr.write(`${error.stdout ?? ""}${error.stderr ?? ""}`);
    throw new Error(`build step failed: ${args.join(" ")}`, { cause: error });
  }
}

const [out, version] = process.argv.slice(2);
if (!out || !/^\d+\.\d+\.\d+([.-][A-Za-z0-9.-]+)?$/.test(version ?? "")) {
  console.error("usage: node server-build/build.mjs OUT VERSION (VERSION like 2.5.0)");
  process.exit(2);
}
const here = import.meta.dirname;
const work = mkdtempSync(path.join(tmpdir(), "korvane-server-build-"));
try {
  const bundle = path.join(work, "server.cjs");
  await build({
    entryPoints: [path.join(here, "entry.ts")],
    outfile: bundle,
    bundle: true,
    platform: "node",
    target: "node20",
    format: "cjs",
    plugins: [withoutNativePg],
    define: { KORVANE_SERVER_VERSION: JSON.stringify(version), "import.meta.url": "korvaneModuleUrl" },
    banner: { js: 'const korvaneModuleUrl = require("node:url").pathToFileURL(process.execPath).href;' },
    logLevel: "warning",
  });
  const blob = path.join(work, "server.blob");
  const config = path.join(work, "sea-config.json");
  writeFileSync(config, JSON.stringify({ main: bundle, output: blob, disableExperimentalSEAWarning: true }));
  step(["--experimental-sea-config", config]);
  const program = path.join(work, "korvane-server");
  copyFileSync(process.execPath, program);
  step([
    path.join(here, "../node_modules/postject/dist/cli.js"),
    program,
    "NODE_SEA_BLOB",
    blob,
    "--sentinel-fuse",
    "NODE_SEA_FUSE_fce680ab2cc467b6e072b8b5df1996b2",
  ]);
  chmodSync(program, 0o755);
  copyFileSync(program, out);
  chmodSync(out, 0o755);
} finally {
  rmSync(work, { recursive: true, force: true });
}
