// The front matter of a saved conversation. Read as a file, any bytes give a conversation, and
// writing it out is stable: the file written from what was read reads back to the same file.
// Made from fields (the input's first three lines are the title, the service and the address;
// the rest is the Markdown), no value can end the header or add a key: each reads back as it
// was, and the Markdown keeps its text, its line ends read as "\n". The file name made from it is
// a library file name with no folder part.
#include "fuzzcheck.h"

#include "library/savedconversation.h"

#include <QTimeZone>

namespace {

const QString fallbackTitle = QStringLiteral("fallback");

void fileWrittenFromWhatWasReadIsStable(const QByteArray &bytes)
{
    const SavedConversation read = SavedConversation::fromFile(bytes, fallbackTitle);
    FUZZ_REQUIRE(!read.title.isEmpty());
    const QByteArray written = read.toFile();
    FUZZ_REQUIRE(SavedConversation::fromFile(written, fallbackTitle).toFile() == written);
}

void fieldsComeBackAsTheyWere(const QList<QString> &parts)
{
    SavedConversation made;
    made.title = parts.at(0);
    made.service = parts.at(1);
    made.address = QUrl(parts.at(2));
    made.time = QDateTime::fromSecsSinceEpoch(1'800'000'000 + parts.at(3).size(), QTimeZone::utc());
    made.markdown = parts.at(3);

    const SavedConversation back = SavedConversation::fromFile(made.toFile(), fallbackTitle);
    FUZZ_REQUIRE(back.title == (made.title.isEmpty() ? fallbackTitle : made.title));
    FUZZ_REQUIRE(back.service == made.service);
    // An address is kept as its encoded form; one that is not valid is kept as none.
    FUZZ_REQUIRE(back.address.toString(QUrl::FullyEncoded) == made.address.toString(QUrl::FullyEncoded));
    FUZZ_REQUIRE(back.time == made.time);
    // The text comes back with its line ends as "\n" and one line break at its end.
    const auto text = [](QString markdown) {
        markdown.remove(QLatin1Char('\r'));
        while (markdown.endsWith(QLatin1Char('\n')))
            markdown.chop(1);
        return markdown;
    };
    FUZZ_REQUIRE(text(back.markdown) == text(made.markdown));
    FUZZ_REQUIRE(back.markdown.endsWith(QLatin1Char('\n'))
                 && !back.markdown.contains(QStringLiteral("\r\n")));

    const QString name = conversationFileName(made);
    FUZZ_REQUIRE(isConversationFileName(name));
    FUZZ_REQUIRE(!name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fileWrittenFromWhatWasReadIsStable(fuzzBytes(data, size));
    fieldsComeBackAsTheyWere(fuzzTexts(data, size, 4));
    return 0;
}
