#include <gtest/gtest.h>

#include "engine/session_state.h"

namespace orv {

TEST(Session, ScopeMakesItCurrentAndRestoresThePrevious) {
    SessionScope outer;
    EXPECT_EQ(&S(), &outer.session());
    {
        SessionScope inner;
        EXPECT_EQ(&S(), &inner.session());
    }
    EXPECT_EQ(&S(), &outer.session());
}

}  // namespace orv
