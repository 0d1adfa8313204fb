#pragma once

#include <stdexcept>

namespace zq {

/// Raised by the annotation and diagram card readers on a shape they cannot read; callers drop the whole list
/// or file they were reading.
class AnnotationJsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace zq
