# Manual code-reply model: set-up, angle records of both kinds, a distance.
model 0x00020002
> Z10091<03>
< 006
= 1
> C067<03>
< <0901530+0451020
= 1
? ReadingV 90.2583333333333
? ReadingHz 45.1722222222222
> C067<03>
< "09015305-01000000
= 1
? ReadingHz 350
> C067<03>
< ?000025000m
= 1
? ReadingSlope 25
> C067<03>
< ?00002500
= 0
>
< <0900000+0100000
= 0
