// Linked with every object of one layer's library and the layers below it
// only; building it is the test.
int main() { return 0; }
