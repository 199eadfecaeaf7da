#pragma once

#include <QString>
#include <QVariant>

#include <optional>

// The script that reads the conversation shown in a page, and its answer. The script is the
// converter wrapped at build time with our rules (library/conversationcapture.js); it is
// compiled into the program's resources, so a page gets exactly what was built.
namespace ConversationCapture {

struct Captured
{
    QString title;
    QString markdown;
    bool fromSelection = false;
};

// The script's text; empty when the build has none (then nothing can be saved).
QString script();

// The script's answer (a JSON text) read; none when it failed or said nothing usable.
std::optional<Captured> parseAnswer(const QVariant &answer);

} // namespace ConversationCapture
