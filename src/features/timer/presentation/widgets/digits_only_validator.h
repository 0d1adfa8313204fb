#pragma once

#include <QValidator>

namespace zq::ui {

/// Keeps only the digits 0 to 9 of what is typed or pasted; every other character is dropped, so the
/// field always holds digits only (or nothing). No length limit.
class DigitsOnlyValidator final : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& input, int& pos) const override;
};

} // namespace zq::ui
