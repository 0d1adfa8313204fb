#pragma once

#include "features/message/presentation/widgets/phrase_save_dialog.h"

class QLineEdit;

namespace zq::ui {

/// Creates the first phrase category and saves a message text into it. Window-modal, deletes itself
/// when closed. "create_and_save" adds the category (which selects it), then the text, closes the dialog
/// and reports the outcome as a snack message over `panel` (when it still exists); a refused name closes
/// the dialog with "invalid_category_name". The buttons stay disabled from the first press until the
/// dialog closes.
class CreateCategoryDialog final : public PhraseSaveDialog {
    Q_OBJECT
public:
    CreateCategoryDialog(
        zq::LibraryNotifier& library, QString text, QString lang, QWidget* panel, QWidget* parent = nullptr);

private:
    QCoro::Task<> createAndSave();

    QLineEdit* m_name = nullptr;
};

} // namespace zq::ui
