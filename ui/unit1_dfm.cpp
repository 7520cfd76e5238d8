// The main window's description as data: the form's settings, then its
// controls in creation order.

#include "unit1_dfm.h"

const TFormDescription Form1Description{
    "Form1", "Расчитайте свои биоритмы",
    209, 339, 440, 290,
    "MS Sans Serif", -11, 96, 13,
    "FormActivate",
    Form1Controls,
};
