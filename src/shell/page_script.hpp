#pragma once

#include <string>
#include <string_view>

#include "shell/app_origin.hpp"
#include "shell/data_answer.hpp"
#include "shell/script_reply.hpp"

namespace kx::shell {

// Injected at document start into the top frame of the program's own pages
// only. It defines window.__korvane (invoke, listen, shell, data) on top of the
// script message handler and the data path (data_answer.hpp), hands "_blank"
// links to the default handler and starts window drags from regions the UI
// marks with data-drag-region.
//
// WebKit exposes the message handler to every frame and does not say which
// frame posted, so each message starts with the bridge's key, which only this
// script knows: the key lives in its closure, and the functions it sends
// through are taken before any page script runs.
inline constexpr std::string_view kPageScriptTemplate = R"JS(
(() => {
  if (window.__korvane) return;
  const handler = window.webkit.messageHandlers.korvane;
  const post = handler.postMessage.bind(handler);
  const stringify = JSON.stringify;
  const parse = JSON.parse;
  const fetchData = window.fetch.bind(window);
  const readJson = Response.prototype.json;
  const key = '@BRIDGE_KEY@';
  const listeners = new Map();
  const emit = (event, payload) => {
    for (const listener of [...(listeners.get(event) ?? [])]) {
      try { listener(payload); } catch (error) { console.error(error); }
    }
  };
  // Calls whose answer comes later, by id. The ids of each loaded page start
  // with its own random part, so an answer meant for the page before a
  // reload finds nothing here.
  const waiting = new Map();
  const page = Array.from(crypto.getRandomValues(new Uint8Array(8)), (byte) => byte.toString(16).padStart(2, '0')).join('');
  let calls = 0;
  // A failed call: its error text is the message and what String() gives,
  // beside its code and, for an HTTP failure, the status and answer body.
  class CommandError extends Error {
    constructor(reply) {
      super(reply.error);
      this.name = 'CommandError';
      this.code = reply.code;
      if (reply.status !== undefined) this.status = reply.status;
      if (reply.body !== undefined) this.body = reply.body;
    }
    toString() { return this.message; }
  }
  // A task's answer follows through _answer, the in-place reply saying only
  // that it will; the waiter is set first, as the answer may come first.
  const call = (kind, name, args) => {
    calls += 1;
    const id = page + '-' + calls;
    const later = new Promise((resolve) => waiting.set(id, resolve));
    return post(key + stringify({ kind, name, args: args ?? {}, call: id }))
      .then((text) => (text === '@ANSWER_LATER@' ? later : text))
      .finally(() => waiting.delete(id))
      .then((text) => {
        const reply = parse(text);
        if (!reply.ok) throw new CommandError(reply);
        return reply.value;
      });
  };
  const shell = (name, args) => call('shell', name, args);
  // A large server answer, read as bytes from the data path: the same value
  // and the same CommandError api_get gives. The key travels in a header.
  const data = (endpoint) =>
    fetchData('@DATA_BASE@' + endpoint, { headers: { '@KEY_HEADER@': key }, cache: 'no-store' })
      .then((response) => readJson.call(response).then((value) => {
        if (!response.ok) throw new CommandError(value);
        return value;
      }, (error) => {
        if (!response.ok) throw new CommandError({ error: 'Request failed: ' + response.status, code: 'Failed' });
        throw new CommandError({ error: 'Parse error: ' + error.message, code: 'Parse' });
      }));
  Object.defineProperty(window, '__korvane', {
    value: Object.freeze({
      invoke: (name, args) => call('command', name, args),
      shell,
      data,
      listen(event, callback) {
        if (!listeners.has(event)) listeners.set(event, new Set());
        const entry = (payload) => callback(payload);
        listeners.get(event).add(entry);
        return () => { listeners.get(event)?.delete(entry); };
      },
      _answer(id, text) {
        waiting.get(id)?.(text);
      },
      _emit: emit,
      // Events in a row, as one JSON text of [event, payload] pairs.
      _emitBatch(text) {
        for (const [event, payload] of parse(text)) emit(event, payload);
      },
    }),
  });
  document.addEventListener('click', (event) => {
    const link = event.target instanceof Element ? event.target.closest('a[href]') : null;
    if (!link || link.target !== '_blank') return;
    if (!/^(https?:\/\/|mailto:|tel:)/i.test(link.href)) return;
    event.preventDefault();
    shell('shell.open', { url: link.href }).catch((error) => console.error('open link error:', error));
  }, true);
  document.addEventListener('mousedown', (event) => {
    if (event.button !== 0 || !(event.target instanceof Element)) return;
    if (!event.target.closest('[data-drag-region]')) return;
    if (event.target.closest('button, a, input, select, textarea, label, [data-no-drag]')) return;
    event.preventDefault();
    shell(event.detail === 2 ? 'window.toggleMaximize' : 'window.startDragging').catch(() => {});
  });
})();
)JS";

// The page script carrying `key` (hexadecimal digits only).
inline std::string page_script(std::string_view key) {
    std::string script(kPageScriptTemplate);
    const auto fill = [&script](std::string_view placeholder, std::string_view value) {
        script.replace(script.find(placeholder), placeholder.size(), value);
    };
    fill("@BRIDGE_KEY@", key);
    fill("@ANSWER_LATER@", kAnswerLater);
    fill("@KEY_HEADER@", kDataKeyHeader);
    fill("@DATA_BASE@", std::string(kAppOrigin) + std::string(kDataPath));
    return script;
}

}  // namespace kx::shell
