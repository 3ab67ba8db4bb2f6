import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import '@fontsource/urbanist/300.css';
import '@fontsource/urbanist/400.css';
import '@fontsource/urbanist/500.css';
import '@fontsource/urbanist/600.css';
import '@fontsource/urbanist/700.css';
import './styles/themes.css';
import './styles/base.css';
import './styles/forms.css';
import { AppRoot } from './frame/AppRoot';
import { trackVisibility } from './runtime/visibility';

trackVisibility();

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <AppRoot />
  </StrictMode>,
);
