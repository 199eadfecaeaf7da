/*
 * Records each URL in order, repeats included, and opens nothing.
 */
#include "opencatcher.h"

void OpenCatcher::open(const QUrl &url)
{
    opened << url;
}
