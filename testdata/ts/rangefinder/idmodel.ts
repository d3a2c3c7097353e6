# Handheld rangefinder with identity sentences: readings are announced, not
# awaited; a sentence with a checksum is read only when the checksum holds.
model 0x01000004
unit metres
>
# Yards: three times the value in feet
< $PLTIT,HV,10.0,Y,45.0,D,2.0,D,10.1,Y
= 1
? LaserDistance 9.144
? LaserAzimuth 45
< $PLTIT,HV,20.0,M,,,,,,*36
= 1
? LaserDistance 20
# A wrong checksum: the sentence is dropped
< $PLTIT,HV,30.0,M,,,,,,*00
= 0
? LaserDistance 20
# A malformed checksum
< $PLTIT,HV,30.0,M,,,,,,*3
= 0
? LaserDistance 20
# A short sentence is not a reading
< $PLTIT,HV,
= 0
< $PLTIT,HV,40.0,X
= 0
? LaserDistance 20
