// Where the floating parts of the shared controls go, fixed to the viewport.

export interface Box {
  top: number;
  bottom: number;
  left: number;
  right: number;
  width: number;
}

export interface Viewport {
  width: number;
  height: number;
}

const edge = 8;

export const selectList = { minWidth: 160, maxHeight: 280, gap: 4 } as const;

export interface ListPlacement {
  /** Set when the list opens downward. */
  top?: number;
  /** Distance from the window's bottom edge, set when the list opens upward. */
  bottom?: number;
  left: number;
  width: number;
  maxHeight: number;
}

/** The drop-down list of a Select, placed against its control. */
export function placeSelectList(control: Box, view: Viewport): ListPlacement {
  const width = Math.max(control.width, selectList.minWidth);
  const roomBelow = view.height - control.bottom;
  const roomAbove = control.top;
  const left = Math.max(edge, Math.min(control.left, view.width - width - edge));
  const upward = roomBelow < selectList.maxHeight && roomAbove > roomBelow;
  // Never taller than the room on the chosen side, so every row stays reachable.
  const room = (upward ? roomAbove : roomBelow) - selectList.gap - edge;
  const maxHeight = Math.max(Math.min(selectList.maxHeight, room), Math.min(selectList.maxHeight, 120));
  return upward
    ? { bottom: view.height - control.top + selectList.gap, left, width, maxHeight }
    : { top: control.bottom + selectList.gap, left, width, maxHeight };
}

export const calendar = { width: 260, height: 330, gap: 6 } as const;

/** The top-left corner of a DatePicker's calendar, placed against its control. */
export function placeCalendar(control: Box, view: Viewport): { top: number; left: number } {
  const { width, height, gap } = calendar;
  let top = control.bottom + gap;
  if (top + height > view.height - edge) {
    const above = control.top - gap - height;
    if (above > edge) top = above;
    else top = Math.max(edge, view.height - height - edge);
  }
  let left = control.left;
  if (left + width > view.width - edge) {
    left = control.right - width;
    if (left + width > view.width - edge) left = view.width - width - edge;
  }
  return { top: Math.max(top, edge), left: Math.max(left, edge) };
}

/** The parts of a DOMRect that placement reads. */
export function boxOf(element: Element): Box {
  const { top, bottom, left, right, width } = element.getBoundingClientRect();
  return { top, bottom, left, right, width };
}

export function viewport(): Viewport {
  return { width: window.innerWidth, height: window.innerHeight };
}
