// SPDX-License-Identifier: MIT
// The program's one window: the level and the number of games of a batch,
// the "Jouer !" button, the progress, and the log that receives the
// solver's trace and the batch summary. The window only wires its controls
// to the batch runner; it holds no fact of the game or of the batch.
#pragma once

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QWidget>

#include <cstdint>
#include <string>

#include "app/list_box.h"
#include "app/radio_group.h"
#include "app/spin_edit.h"

class Desktop;

class TForm1 : public QWidget {
    Q_OBJECT
public:
    // The desktop is the one the batches play on; it must outlive the form.
    explicit TForm1(Desktop& desktop, QWidget* parent = nullptr);

    // Appends the line (Windows-1252 bytes) to the log, selects it, scrolls
    // it into view and answers its index; -1 when the log list box is gone.
    int AddLog(const std::string& text);

    // The controls, owned by the form through their parents; each one's
    // objectName() is its member name.
    QGroupBox* GroupBox1;
    TRadioGroup* RadioGroup1;
    QLineEdit* Edit1;
    QCheckBox* CheckBox1;
    QGroupBox* GroupBox2;
    TRadioGroup* RGNiveau;
    TSpinEdit* SpinEdit1;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QGroupBox* GroupBox3;
    QPushButton* Button1;
    QLabel* Label4;
    QLabel* Label5;
    QLabel* Label6;
    QLabel* Label7;
    QPushButton* Button2;
    QFrame* Bevel1;
    QProgressBar* progressControl;
    QPointer<TListBox> log; // becomes null if the list box is destroyed

    // The number of games of the current or last batch.
    std::int32_t GameCount = 0;

public slots:
    // Plays a whole batch before it returns: the window takes no input
    // meanwhile and is repainted once after each game.
    void Button1Click();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void chainTabOrder();
    void dockGroupBoxes();

    Desktop& desktop_;
};
