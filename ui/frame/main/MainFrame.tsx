import { Suspense } from 'react';
import { pageOf, type PageId } from '../pages';
import { Header } from './Header';
import { Sidebar } from './Sidebar';
import './MainFrame.css';

export interface MainFrameProps {
  username: string;
  /** The page to show; the root has already checked that the admin may see it. */
  page: PageId;
  onNavigate: (page: PageId) => void;
  onSignOut: () => void;
}

/**
 * The signed-in console: header on top, sidebar and the page's view below. The view
 * is keyed by its page, so each visit creates it afresh and it loads its data again.
 */
export function MainFrame({ username, page, onNavigate, onSignOut }: MainFrameProps) {
  const View = pageOf(page).view;
  return (
    <div className="main-frame" data-testid="screen-main" data-page={page}>
      <Header />
      <div className="main-frame__body">
        <Sidebar username={username} page={page} onNavigate={onNavigate} onSignOut={onSignOut} />
        <main className="main-content">
          {/* A view's code arrives from memory within a frame; nothing is drawn meanwhile. */}
          <Suspense fallback={null}>
            <View key={page} />
          </Suspense>
        </main>
      </div>
    </div>
  );
}
