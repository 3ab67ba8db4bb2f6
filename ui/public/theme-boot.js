// Applies the theme before the first paint, by the rule of runtime/theme.ts: the
// user's stored pick, else the desktop's light or dark preference, else dark.
(function () {
  var theme = null;
  try {
    var stored = localStorage.getItem('korvane_theme');
    if (stored === 'light' || stored === 'dark') theme = stored;
  } catch {
    // Storage unavailable: the desktop decides.
  }
  if (!theme) theme = window.matchMedia && matchMedia('(prefers-color-scheme: light)').matches ? 'light' : 'dark';
  document.documentElement.setAttribute('data-theme', theme);
})();
