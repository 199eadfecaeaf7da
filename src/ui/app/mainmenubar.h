#pragma once

#include <QMenuBar>

class WindowActions;

// The window's menu bar in the desktop's conventions: File, Edit, View, Go and Help, made of
// the window's own actions. On macOS the application menu takes About, Settings and Quit
// from it.
class MainMenuBar : public QMenuBar
{
    Q_OBJECT

public:
    explicit MainMenuBar(const WindowActions &actions, QWidget *parent = nullptr);
};
