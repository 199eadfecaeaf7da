#pragma once

#include "theme/dialogthemecolors.h"

#include <QString>

#include <optional>

struct SavedConversation;

// Markdown to HTML for showing and exporting a conversation, by md4c's HTML renderer in the
// GitHub dialect (tables, strikethrough, task lists). Raw HTML in the Markdown is shown as
// text, never passed through: a file of the library may come from anywhere.
namespace MarkdownHtml {

QString fragment(const QString &markdown);

// A whole page: the title, the service, the date and the address above the conversation.
// In the dialog theme's colours on a transparent background when `colors` are given (the
// Library window), dark text on white otherwise (an exported file, a PDF).
QString document(const SavedConversation &conversation, const std::optional<DialogThemeColors> &colors);

} // namespace MarkdownHtml
