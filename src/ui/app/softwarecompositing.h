#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// Pages are drawn without OpenGL when the display's OpenGL is itself drawn by the CPU.
//
// Each web view is composed into the window through Qt Quick. With OpenGL that means every
// frame of the page is uploaded, drawn and read back by the window's OpenGL; where that OpenGL
// is a software rasteriser (a machine or virtual machine without a usable GPU, a remote or
// virtual display) this copying kept the main thread busy for 15 to 50 ms per frame, so
// showing a kept page again took five times as long as with Qt Quick's software renderer, and
// the rasteriser's own memory stayed in the process. The web engine then composes its frames
// on the CPU too and starts as with --disable-gpu: what a page would ask of a GPU is not
// offered on such a display. With a real GPU nothing changes.
//
// The choice is logged under "nimbrel.compositing" (QT_LOGGING_RULES=nimbrel.compositing.info=true).
namespace SoftwareCompositing {

// Runs once the application object exists (the display is known) and before the first web
// view. A Qt Quick back end the user chose (QT_QUICK_BACKEND, QSG_RHI_BACKEND) is left alone.
void chooseForThisDisplay();

// The renderer (GL_RENDERER) of the display's OpenGL, or none when it has no OpenGL.
std::optional<QByteArray> displayRenderer();

// Whether an OpenGL renderer string (GL_RENDERER) names a renderer that runs on the CPU.
bool isSoftwareRenderer(QByteArrayView renderer);

} // namespace SoftwareCompositing
