// An executable that only carries a resource blob, for version-information tests on a file
// other than the running program.
int main()
{
    return 0;
}
