#pragma once
// Screen readers (and tests driving the program over AT-SPI) see the painted controls
// as what they are: TFloat a button, THyperLink a link, each with its caption as name
// and a press action that clicks it; the two panels a pane named after their caption;
// the progress window a window named after its title.
class QAccessibleInterface;
class QObject;
class QString;

namespace wimmelo {

// Registers the factory for the controls of this library. Call it once, right after
// the application object exists and before the first window is shown; later calls
// do nothing.
void InstallControlsAccessibility();

// The factory itself (for a caller that chains factories); nullptr for other objects.
QAccessibleInterface* ControlsAccessibleFactory(const QString& className, QObject* object);

}  // namespace wimmelo
