// Eqorra: the auto-equalizer, started by QTAZuvada for one amplifier channel.
#include "equalizer/EqorraStartup.h"

int main(int argc, char** argv)
{
    return EqorraStartup::Run(argc, argv);
}
