#include "app/softwarecompositing.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>

namespace SoftwareCompositing {

std::optional<QByteArray> displayRenderer()
{
    QOpenGLContext context;
    if (!context.create())
        return std::nullopt;
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    if (!surface.isValid() || !context.makeCurrent(&surface))
        return std::nullopt;
    const auto *name = reinterpret_cast<const char *>(context.functions()->glGetString(GL_RENDERER));
    QByteArray renderer(name ? name : "");
    context.doneCurrent();
    return renderer;
}

bool isSoftwareRenderer(QByteArrayView renderer)
{
    // Mesa's llvmpipe, softpipe and swrast, Google's SwiftShader, and the rasterisers Windows
    // and macOS fall back to.
    static constexpr QByteArrayView softwareNames[] = {"llvmpipe",
                                                       "softpipe",
                                                       "Software Rasterizer",
                                                       "SwiftShader",
                                                       "Basic Render Driver",
                                                       "Apple Software Renderer"};
    const QByteArray name = renderer.toByteArray().toLower();
    for (QByteArrayView software : softwareNames) {
        if (name.contains(software.toByteArray().toLower()))
            return true;
    }
    return false;
}

void chooseForThisDisplay()
{
    if (qEnvironmentVariableIsSet("QT_QUICK_BACKEND") || qEnvironmentVariableIsSet("QSG_RHI_BACKEND"))
        return;
    const std::optional<QByteArray> renderer = displayRenderer();
    if (!renderer || isSoftwareRenderer(*renderer))
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

} // namespace SoftwareCompositing
