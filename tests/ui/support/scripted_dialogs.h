// A dialog service that answers each dialog from a script, by the dialog's
// id, one script per opening, and records every dialog asked for. Without a
// script a dialog is cancelled. Scripts reach the controls by object name.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <deque>
#include <functional>
#include <map>
#include <vector>

#include "ui/services/dialog_service.h"

namespace orv::ui::testing {

class ScriptedDialogs : public DialogService {
public:
    using Script = std::function<void(QDialog&)>;

    void Then(int dialogId, Script script) { scripts_[dialogId].push_back(std::move(script)); }

    int Exec(QDialog& dialog, int dialogId) override {
        asked.push_back(dialogId);
        auto it = scripts_.find(dialogId);
        if (it == scripts_.end() || it->second.empty()) return QDialog::Rejected;
        Script script = std::move(it->second.front());
        it->second.pop_front();
        dialog.setResult(QDialog::Rejected);
        script(dialog);
        return dialog.result();
    }
    bool Done() const {
        for (const auto& [id, left] : scripts_)
            if (!left.empty()) return false;
        return true;
    }

    std::vector<int> asked;

private:
    std::map<int, std::deque<Script>> scripts_;
};

// Types each answer into the dialog's field "text" (or "address") and
// presses OK; a text the dialog refuses leaves it open for the next answer.
// With no answer left the dialog is cancelled.
class TypedAnswers : public DialogService {
public:
    int Exec(QDialog& d, int dialogId) override {
        asked.push_back(dialogId);
        while (!answers.empty()) {
            const QString text = answers.front();
            answers.pop_front();
            for (const char* name : {"text", "address"}) {
                if (auto* combo = d.findChild<QComboBox*>(name)) combo->setEditText(text);
                if (auto* edit = d.findChild<QLineEdit*>(name)) edit->setText(text);
            }
            if (auto* ok = d.findChild<QAbstractButton*>("1")) ok->click();
            if (d.result() == QDialog::Accepted) return QDialog::Accepted;
        }
        return QDialog::Rejected;
    }
    std::vector<int> asked;
    std::deque<QString> answers;
};

template <class W>
W* Control(QDialog& d, const char* name) {
    W* w = d.findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << "dialog " << d.objectName().toStdString() << " has no " << name;
    return w;
}

// Types text into a field or a combo box's edit.
inline void Type(QDialog& d, const char* name, const QString& text) {
    if (auto* combo = d.findChild<QComboBox*>(QString::fromLatin1(name))) {
        combo->setEditText(text);
        return;
    }
    if (auto* edit = Control<QLineEdit>(d, name)) edit->setText(text);
}

inline void Click(QDialog& d, const char* name) {
    if (auto* b = Control<QAbstractButton>(d, name)) b->click();
}

}  // namespace orv::ui::testing
