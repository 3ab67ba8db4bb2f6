import { createRoot, type Root } from 'react-dom/client';
import { afterEach, beforeEach } from 'vitest';

export interface MountPoint {
  box: HTMLDivElement;
  root: Root;
}

/** An element in the document with a React root on it, made anew for each test and removed after it. */
export function mountPointPerTest(): MountPoint {
  const mount = {} as MountPoint;
  beforeEach(() => {
    mount.box = document.body.appendChild(document.createElement('div'));
    mount.root = createRoot(mount.box);
  });
  afterEach(() => {
    mount.root.unmount();
    mount.box.remove();
  });
  return mount;
}
