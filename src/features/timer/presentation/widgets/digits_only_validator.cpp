#include "features/timer/presentation/widgets/digits_only_validator.h"

namespace zq::ui {

QValidator::State DigitsOnlyValidator::validate(QString& input, int& pos) const
{
    QString kept;
    kept.reserve(input.size());
    int keptBeforeCursor = 0;
    for (int i = 0; i < input.size(); ++i) {
        const QChar ch = input.at(i);
        // Only ASCII digits: QChar::isDigit would also let other scripts' digits through.
        if (ch >= u'0' && ch <= u'9') {
            kept.append(ch);
            if (i < pos)
                ++keptBeforeCursor;
        }
    }
    input = kept;
    pos = keptBeforeCursor;
    return Acceptable;
}

} // namespace zq::ui
