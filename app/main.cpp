#include "app/GameComponents.h"

int main() {
    registerAllComponents();
    return 0;
}
