import { useEffect, useRef } from 'react';

/** The installation log, kept scrolled to its newest line. */
export function LogBox({ lines, running, testId }: { lines: string[]; running: boolean; testId: string }) {
  const box = useRef<HTMLDivElement>(null);
  useEffect(() => {
    if (box.current) box.current.scrollTop = box.current.scrollHeight;
  }, [lines]);
  return (
    <div ref={box} className="log-box" data-no-drag data-testid={testId}>
      {lines.map((line, index) => (
        <div key={index} className={`log-box__line ${line.startsWith('ERROR: ') ? 'is-error' : ''}`}>
          {line}
        </div>
      ))}
      {running && <div className="log-box__cursor">_</div>}
    </div>
  );
}
