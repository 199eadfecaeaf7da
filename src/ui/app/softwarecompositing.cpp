#include "app/softwarecompositing.h"

#include <QLoggingCategory>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>

#include <algorithm>
#include <iterator>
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
    using namespace Qt::Literals::StringLiterals;
    static constexpr QLatin1StringView softwareNames[] = {"llvmpipe"_L1,
                                                          "softpipe"_L1,
                                                          "Software Rasterizer"_L1,
                                                          "SwiftShader"_L1,
                                                          "Basic Render Driver"_L1,
                                                          "GDI Generic"_L1,
                                                          "Apple Software Renderer"_L1};
    const QLatin1StringView name(renderer);
    return std::any_of(
        std::begin(softwareNames), std::end(softwareNames),
        [name](QLatin1StringView software) { return name.contains(software, Qt::CaseInsensitive); });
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
