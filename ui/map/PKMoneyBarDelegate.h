#pragma once

// What the money bar asks of the screen it stands on: the shop on a page (1 gem packs,
// 2 coin packs) and the add-energy dialog.
class PKMoneyBarDelegate {
public:
    virtual void onAddMoney(int page) = 0;
    virtual void onAddEnergy() = 0;

protected:
    ~PKMoneyBarDelegate() = default;
};
