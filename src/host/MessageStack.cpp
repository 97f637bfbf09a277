// MessageStack.cpp: the versus record and its factories.
#include "host/MessageStack.h"

// Builds versus records from a kind and up to four values; the shorter factories pass zeros on to
// the five-integer one, so creation and ownership are settled in one place.
MessageStack* MessageStack::createWithStack(int kind) { return createWithStack(kind, 0, 0, 0, 0); }

MessageStack* MessageStack::createWithStack(int kind, int value1) {
    return createWithStack(kind, value1, 0, 0, 0);
}

MessageStack* MessageStack::createWithStack(int kind, int value1, int value2) {
    return createWithStack(kind, value1, value2, 0, 0);
}

MessageStack* MessageStack::createWithStack(int kind, int value1, int value2, int value3, int value4) {
    auto* record = new MessageStack();
    record->initWithMessageStack(kind, value1, value2, value3, value4);
    // Gives up the creating reference, so whoever keeps the record must hold one of its own.
    record->autorelease();
    return record;
}

bool MessageStack::initWithMessageStack(int kind_, int value1_, int value2_, int value3_, int value4_) {
    kind = kind_;
    value1 = value1_;
    value2 = value2_;
    value3 = value3_;
    value4 = value4_;
    return true;
}
