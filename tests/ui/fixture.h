#pragma once

#include "unit1.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>

// A control's place and whether it is set visible, as the user meets it: an
// image's own, which its surface paints, or its widget's.
inline QRect BoundsOf(const QObject* Control)
{
    if (auto* Image = dynamic_cast<const TImage*>(Control))
        return Image->geometry();
    return qobject_cast<const QWidget*>(Control)->geometry();
}

inline bool IsSetVisible(const QObject* Control)
{
    if (auto* Image = dynamic_cast<const TImage*>(Control))
        return Image->isVisible();
    auto* Widget = qobject_cast<const QWidget*>(Control);
    return Widget->isVisibleTo(Widget->parentWidget());
}

inline void SetVisible(QObject* Control, bool Visible)
{
    if (auto* Image = dynamic_cast<TImage*>(Control))
        Image->setVisible(Visible);
    else
        qobject_cast<QWidget*>(Control)->setVisible(Visible);
}

inline std::string CaptionOf(const QLabel* Label)
{
    return Label->text().toStdString();
}

// The free text open in a date picker, as a user sees it: a text field shown
// over the picker's own; null when there is none.
inline QLineEdit* ShownFreeText(const QWidget* Picker)
{
    for (QLineEdit* Field : Picker->findChildren<QLineEdit*>()) {
        if (Field->isVisible() && Field->objectName() != QLatin1String("qt_spinbox_lineedit"))
            return Field;
    }
    return nullptr;
}

// A fresh main window, shown and active, for each test.
class Form1Test : public testing::Test {
protected:
    void SetUp() override { OpenWindow(); }

    // Replaces the window with a fresh one, shown and active.
    void OpenWindow()
    {
        Window = std::make_unique<TForm1>(nullptr);
        Window->show();
        Window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    }

    QObject* Control(std::string_view Name) const { return Window->FindComponent(Name); }
    QWidget* Widget(std::string_view Name) const { return qobject_cast<QWidget*>(Control(Name)); }

    // The controls a user can see inside the client area.
    std::vector<std::string> VisibleControls() const
    {
        std::vector<std::string> Names;
        for (QObject* Child : Window->ClientArea()->children()) {
            if (IsSetVisible(Child))
                Names.push_back(Child->objectName().toStdString());
        }
        return Names;
    }

    std::unique_ptr<TForm1> Window;
};
