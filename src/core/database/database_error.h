#pragma once

#include <stdexcept>

namespace zq::db {

/// Failure of the database object itself: the file cannot be opened or set up, or the object is closed.
class DatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace zq::db
