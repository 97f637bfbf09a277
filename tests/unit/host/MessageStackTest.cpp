// MessageStackTest.cpp: the versus record's factories.
#include <gtest/gtest.h>

#include "host/MessageStack.h"

// Each factory call takes a kind and up to four values, and those left out are zero. The records
// belong to the autorelease pool, so nothing is deleted here, and the pointers must not be used
// after the drain.
TEST(MessageStack, FactoriesFillTheGivenValuesAndZeroTheRest) {
    MessageStack* one = MessageStack::createWithStack(205);
    MessageStack* two = MessageStack::createWithStack(206, 4, 1);
    MessageStack* five = MessageStack::createWithStack(212, 22, 0, 113, 17);
    EXPECT_EQ(one->kind, 205);
    EXPECT_EQ(one->value1 + one->value2 + one->value3 + one->value4, 0);
    EXPECT_EQ(MessageStack::createWithStack(209, 3)->value1, 3);
    EXPECT_EQ(two->value1, 4);
    EXPECT_EQ(two->value2, 1);
    EXPECT_EQ(two->value3, 0);
    EXPECT_EQ(five->value3, 113);
    EXPECT_EQ(five->value4, 17);
    EXPECT_TRUE(eng::AutoreleasePool::instance().contains(five));
    eng::AutoreleasePool::instance().drain();
}
