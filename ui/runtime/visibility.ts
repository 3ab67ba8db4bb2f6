// Marks the document while the window is hidden (minimised, on another desktop),
// so that the stylesheet can pause every animation and nothing is drawn for nobody.
export function trackVisibility(doc: Document = document): () => void {
  const update = () => doc.documentElement.toggleAttribute('data-hidden', doc.visibilityState === 'hidden');
  update();
  doc.addEventListener('visibilitychange', update);
  return () => doc.removeEventListener('visibilitychange', update);
}
