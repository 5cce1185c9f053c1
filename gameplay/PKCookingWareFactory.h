#pragma once

class PKCookingWare;
class PKCookingWareDelegate;

// Builds the cooking ware of an id with the class its id range asks for: drink machines
// (4121-4138, 4201-4218), holding plates (4111-4118), rice cookers (4151-4158, only in the
// kitchen: dialogs show them as plain wares) and plain wares for every other id.
class PKCookingWareFactory {
public:
    // Autoreleased; null for an id the catalogue does not hold.
    static PKCookingWare* create(int wareId, PKCookingWareDelegate* delegate, bool interactive);
};
