#include "app/softwarecompositing.h"

#include <QLoggingCategory>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>

#include <memory>

namespace {
Q_LOGGING_CATEGORY(lcCompositing, "nimbrel.compositing", QtWarningMsg)
} // namespace

namespace SoftwareCompositing {

std::optional<QByteArray> displayRenderer()
{
    // The context the application shares with the web engine exists already; asking it costs
    // no context of our own.
    std::unique_ptr<QOpenGLContext> own;
    QOpenGLContext *context = QOpenGLContext::globalShareContext();
    if (!context) {
        own = std::make_unique<QOpenGLContext>();
        if (!own->create())
            return std::nullopt;
        context = own.get();
    }
    QOffscreenSurface surface;
    surface.setFormat(context->format());
    surface.create();
    if (!surface.isValid() || !context->makeCurrent(&surface))
        return std::nullopt;
    const auto *name = reinterpret_cast<const char *>(context->functions()->glGetString(GL_RENDERER));
    QByteArray renderer(name ? name : "");
    context->doneCurrent();
    return renderer;
}

bool isSoftwareRenderer(QByteArrayView renderer)
{
    // Mesa's llvmpipe, softpipe and swrast; SwiftShader; Mesa's Direct3D 12 driver on
    // Microsoft's software adapter (Linux under Windows); Windows' own OpenGL without a driver;
    // macOS's fallback renderer.
    static constexpr QByteArrayView softwareNames[] = {"llvmpipe",
                                                       "softpipe",
                                                       "Software Rasterizer",
                                                       "SwiftShader",
                                                       "Basic Render Driver",
                                                       "GDI Generic",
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
    if (qEnvironmentVariableIsSet("QT_QUICK_BACKEND") || qEnvironmentVariableIsSet("QSG_RHI_BACKEND")) {
        qCInfo(lcCompositing, "pages composed as QT_QUICK_BACKEND or QSG_RHI_BACKEND says");
        return;
    }
    const std::optional<QByteArray> renderer = displayRenderer();
    // Without any OpenGL, Qt Quick's OpenGL path could not draw a page either.
    const bool software = !renderer || isSoftwareRenderer(*renderer);
    qCInfo(lcCompositing, "pages composed by %s; the display's OpenGL: %s", software ? "the CPU" : "OpenGL",
           renderer ? renderer->constData() : "none");
    if (software)
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

} // namespace SoftwareCompositing
