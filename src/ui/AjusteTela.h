#pragma once

class QCoreApplication;
class QWidget;

namespace ui {

// Keeps a top-level window inside the available area of its screen: no
// larger than that area (less the frame the window system adds, once it is
// known) and moved in where it would stand out. A window whose smallest
// size is larger keeps that size.
void CabeNaTela(QWidget *janela);

// Does it for every window the application shows, as it is shown: the
// program's own windows, its dialogs and Qt's (a report's preview).
void AjustaJanelasNaTela(QCoreApplication &app);
// Stops doing it (tests).
void DesligaAjusteNaTela(QCoreApplication &app);

} // namespace ui
