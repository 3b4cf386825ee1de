/* Demo firmware: counts ticks, scales a reading and keeps a short history. */
struct sensor {
    int id;
    short level;
    char name[6];
};

extern void host_puts(const char *text);

int ticks;
short history[4];
unsigned char mode = 2;
struct sensor probe = { 7, 100, "probe" };
char banner[] = "demo ready\n";

int scale(int value, int factor)
{
    int result;
    result = value * factor;
    return result;
}

void record(int level)
{
    history[ticks & 3] = level;
    probe.level = level;
}

int main(void)
{
    int level;
    host_puts(banner);
    for (;;) {
        ticks = ticks + 1;
        level = scale(ticks, mode);
        record(level);
    }
}
