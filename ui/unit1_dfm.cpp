#include "unit1_dfm.h"

const TFormDescription Form1Description{
    "Form1", "Расчитайте свои биоритмы",
    209, 339, 440, 290,
    "MS Sans Serif", -11, 96, 13,
    "FormActivate",
    Form1Controls,
};
