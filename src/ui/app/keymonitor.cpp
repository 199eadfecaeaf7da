#include "app/keymonitor.h"

#include "app/toolbarmodel.h"

#include <QKeyEvent>

bool KeyMonitor::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (isURLModeShortcut(key->modifiers(), key->key())) {
            // One key press is seen by the filter once per receiver it travels to; the press
            // itself is what counts, the override only has to be swallowed.
            if (event->type() == QEvent::KeyPress && !key->isAutoRepeat())
                emit toggleURLMode();
            event->accept();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
