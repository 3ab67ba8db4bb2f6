import { useId } from 'react';

/** The product mark: a hexagon of two interlocking open strokes with a green gradient. */
export function AppLogo({ size = 64, className }: { size?: number; className?: string }) {
  const gradient = `kx-logo-${useId().replace(/:/g, '')}`;
  const stroke = {
    fill: 'none',
    stroke: `url(#${gradient})`,
    strokeWidth: 8,
    strokeLinecap: 'round',
    strokeLinejoin: 'round',
  } as const;
  return (
    <svg className={className} width={size} height={size} viewBox="0 0 100 100" role="img" aria-label="Korvane X">
      <defs>
        <linearGradient id={gradient} x1="0" y1="0" x2="0" y2="1" gradientUnits="objectBoundingBox">
          <stop offset="0%" stopColor="#A9EB84" />
          <stop offset="50%" stopColor="#7DD668" />
          <stop offset="100%" stopColor="#5BA347" />
        </linearGradient>
      </defs>
      <path d="M29 22.1 L50 10 L84.6 30 L84.6 62 L50 42" {...stroke} />
      <path d="M71 77.9 L50 90 L15.4 70 L15.4 38 L50 58" {...stroke} />
    </svg>
  );
}
