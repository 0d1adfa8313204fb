#pragma once

#include "core/utils/board_interaction.h"

#include <gtest/gtest.h>

namespace zq::test {

/// A fixture that holds the modifier keys a test presses (none at first) and restores the previous provider.
class HeldModifierKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previous = zq::setModifierStateProvider([this] { return m_keys; });
    }
    void TearDown() override { zq::setModifierStateProvider(m_previous); }
    void hold(zq::ModifierKeys keys) { m_keys = keys; }

private:
    zq::ModifierKeys m_keys;
    zq::ModifierStateProvider m_previous;
};

} // namespace zq::test
