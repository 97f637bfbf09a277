// MessageStack.h: one received versus record, five integers.
#pragma once

#include "engine/core/Ref.h"

class MessageStack : public eng::Ref {
public:
    // New autoreleased records; the values not given are 0.
    static MessageStack* createWithStack(int kind);
    static MessageStack* createWithStack(int kind, int value1);
    static MessageStack* createWithStack(int kind, int value1, int value2);
    static MessageStack* createWithStack(int kind, int value1, int value2, int value3, int value4);
    bool initWithMessageStack(int kind, int value1, int value2, int value3, int value4);

    int kind = 0;
    int value1 = 0;
    int value2 = 0;
    int value3 = 0;
    int value4 = 0;
};
