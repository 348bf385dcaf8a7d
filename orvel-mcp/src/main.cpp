#include <cstdio>

int main()
{
    std::fputs("orvel-mcp: not ready yet\n", stderr);
    return 1;
}
