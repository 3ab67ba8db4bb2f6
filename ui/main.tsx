import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import './styles/fonts/manrope/manrope.css';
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
