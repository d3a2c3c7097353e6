# The first rangefinder model: distances in feet or metres, never awaited.
model 0x01000002
unit feet
>
< $PLTIT,HV,10.0,F,90.0,D,0.0,D,10.0,F*5E
= 0
? LaserDistance 10
< $PLTIT,HV,10.0,M
= 0
? LaserDistance 32.808398950
