G20 G90
G0 X0.5 Y0.25
G2 X1.5 Y0.25 I0.5 J0
g21 g1 x10.0 y-3.5 f300 (lower case, comment)
