#pragma once

#include <stdexcept>

namespace zq::db {

/// A record failed the column check before any statement was sent; the message shows the record and
/// every failing column by member name, in column order.
class InvalidDataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace zq::db
