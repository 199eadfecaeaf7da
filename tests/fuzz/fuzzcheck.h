#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// A property that must hold for every input. When it does not, the input is a finding: the
// process aborts, so libFuzzer keeps the input and the corpus replay fails on it.
#define FUZZ_REQUIRE(condition) \
    do { \
        if (!(condition)) { \
            std::fprintf(stderr, "%s:%d: property does not hold: %s\n", __FILE__, __LINE__, #condition); \
            std::abort(); \
        } \
    } while (false)

inline QByteArray fuzzBytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// The input cut at its first `count - 1` line breaks, for targets that take several texts;
// missing parts are empty.
inline QList<QString> fuzzTexts(const uint8_t *data, size_t size, int count)
{
    QList<QString> parts;
    QByteArray rest = fuzzBytes(data, size);
    for (int i = 0; i < count - 1; ++i) {
        const qsizetype cut = rest.indexOf('\n');
        parts << QString::fromUtf8(cut < 0 ? rest : rest.left(cut));
        rest = cut < 0 ? QByteArray() : rest.mid(cut + 1);
    }
    parts << QString::fromUtf8(rest);
    return parts;
}
