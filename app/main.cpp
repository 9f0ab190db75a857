// The executable: the one application object and the class library's entry.
#include "app/roviza_mxapp.h"

CRoviza_MxApp theApp;

int main(int argc, char** argv)
{
    return AfxWinMain(argc, argv);
}
