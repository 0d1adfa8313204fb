#pragma once

#include "core/database/tables/categories_table.h"
#include "features/message/presentation/widgets/phrase_save_dialog.h"

#include <vector>

class QComboBox;
class QLabel;

namespace zq::ui {

/// Saves a message text into a chosen phrase category. Window-modal, deletes itself when closed.
/// "save" selects the chosen category, adds the text there, closes the dialog and reports the outcome
/// as a snack message over `panel` (when it still exists). The buttons stay disabled from the first
/// press until the dialog closes.
class SaveToLibraryDialog final : public PhraseSaveDialog {
    Q_OBJECT
public:
    SaveToLibraryDialog(zq::LibraryNotifier& library, const std::vector<zq::db::Category>& categories,
        qint64 preselectedId, QString text, QString lang, QWidget* panel, QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QCoro::Task<> save();
    void updatePreview();

    QComboBox* m_categories = nullptr;
    QLabel* m_preview = nullptr;
};

} // namespace zq::ui
